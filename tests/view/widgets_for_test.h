#pragma once
// Driving shown widgets in the view tests: waiting for GTK to lay out and
// draw, and sending keys the way the display does (to the toplevel, which
// hands them to its focus widget). They need a display.

#include <gdk/gdk.h>

namespace Gtk {
class Window;
}

namespace velkaro::test {

// Runs the main loop until the window's frame clock has run a whole cycle
// (styling, layout, drawing), then dispatches what is left pending; so that
// sizes and positions are up to date.
void frame(Gtk::Window& window);

// Makes window the active toplevel, as a window manager does when the user
// clicks it: its focus widget then has the focus (has_focus()), which
// GTK's directional focus moves rely on. Xvfb has no window manager.
void activate(Gtk::Window& window);

// A key press of keyval with the modifiers in state on window, then frame().
void press(Gtk::Window& window, guint keyval, guint state = 0);
// A press of a modifier key alone (Shift, Control), then frame().
void press_modifier(Gtk::Window& window, guint keyval);

// This process's turn to pop up menus on the display. The tests share one
// X server, and a popup shows only while it holds the pointer and keyboard
// grab, which one client at a time can have: a test whose popup another
// process's grab kept down would see no menu. A kit or stage that pops up
// menus holds a turn for as long as it lives, its popups down before the
// turn ends. Taking the first turn of the process waits until no other
// process on the display holds one (a lock on a file the system drops with
// its holder; the CTest time limit bounds the wait); turns of one process
// nest. CTest runs the tests that take turns one at a time
// (VELKARO_POPUP_TESTS_REGEX, cmake/VelkaroTestSuites.cmake), so that in a
// run of the suite none waits. Needs a display.
class PopupTurn {
public:
  PopupTurn();
  ~PopupTurn();
  PopupTurn(const PopupTurn&) = delete;
  PopupTurn& operator=(const PopupTurn&) = delete;
};

} // namespace velkaro::test
