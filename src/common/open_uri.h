#pragma once
// open_uri: hands a web or file address to the desktop's default handler,
// the one launcher of the program (the manual opens its pages with it).

#include <string>

#include <sigc++/slot.h>

namespace velkaro {

// The program that shows an address with the desktop's handler, found on
// PATH.
inline constexpr const char* URI_OPENER = "xdg-open";

// Starts URI_OPENER on uri (as its one argument, never through a shell)
// without waiting for it. False with reason set when it cannot be started.
// Once started, it is watched from the main loop: when it ends with a
// failure (it found no program to show the address, or that program
// failed), or ends well but reports on its error output that a program it
// runs is not installed (as a shell says it: "NAME: not found"),
// on_failure runs with the reason. The error output goes to a file of no
// name, read when the opener ends and closed then (a browser the opener
// started keeps writing to its own copy, which goes when the browser
// does). on_failure is a sigc slot, so one bound to an object that has
// gone since is not run. The opener is always reaped.
bool open_uri(const std::string& uri, const sigc::slot<void(const std::string&)>& on_failure, std::string& reason);
// The same for a caller that is told nothing: true when the opener could
// be started.
bool open_uri(const std::string& uri);

} // namespace velkaro
