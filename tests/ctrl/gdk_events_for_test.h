#pragma once
// GDK events for the tests that drive real widgets, built as the display
// delivers them: sent now (GDK_CURRENT_TIME, send_event set) to a window,
// which the event holds a reference on, from the default seat's keyboard or
// pointer. Hand them to gtk_main_do_event() for GTK's own dispatch, or to
// gtk_widget_event() for one widget. They need a display.
//
// Waiting: a test waits for the event or state it needs, never for a time
// it hopes is long enough. wait_until() runs the main loop until a state
// holds, with a bound that only fails the test; run_timers_due_within()
// shows that a timer that should not act did not.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gdk/gdk.h>

#include "common/c_resource.h"
#include "ctrl/keys/key_action_map_key.h"

namespace velkaro::test {

using EventPtr = CPtr<GdkEvent, gdk_event_free>;

// Dispatches GTK's pending events until none is left.
void settle();

// How long wait_until() waits before it fails the test: far longer than
// anything a test waits for takes on a loaded machine.
inline constexpr std::chrono::milliseconds WAIT_BOUND{30000};

// Runs the default main context, sleeping between its events (a timer, an
// X event, a child's end), until done() holds; true then. When bound passes
// first, adds a failure naming what was awaited and returns false. done()
// must turn true through the main context's work.
bool wait_until(const std::function<bool()>& done, std::string_view what,
                std::chrono::milliseconds bound = WAIT_BOUND);

// Runs the default main context until a timer of ms milliseconds, started
// now at a priority below every other, has fired: GLib dispatches a ready
// source of higher priority first, and a timer started earlier with no
// longer a delay is ready no later, so by then every such timer has fired.
// For the checks that a timer that is still around, or should no longer
// be, did nothing.
void run_timers_due_within(unsigned ms);

// The keys of a key script, written as key patterns are ("dd", "<C-w>",
// "1<period><period><asterisk>"): a byte outside "<...>" names one key by
// itself, a group names one key. A test types what its script says or
// fails: a piece that names no key (".", "/", "*", "(", "-", a bare space,
// ">", any byte of a character beyond ASCII, an unknown name), or a group
// left open at the end, adds a failure that names the piece and the script
// and is left out.
std::vector<CtrlKeyActionMapKey> script_keys(std::string_view script);

// A key press or release (type) of keyval with the modifiers in state.
EventPtr key_event(GdkEventType type, GdkWindow* window, guint keyval, guint state = 0);

// A press, double press or release (type) of button at (x, y) in window
// coordinates; state holds the modifiers and buttons down before it.
EventPtr button_event(GdkEventType type, GdkWindow* window, guint button, double x, double y, guint state = 0);

// A pointer motion to (x, y) with the modifiers and buttons in state down
// (GDK_BUTTON1_MASK for a drag).
EventPtr motion_event(GdkWindow* window, guint state, double x, double y);

} // namespace velkaro::test
