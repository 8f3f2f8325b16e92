/*
 * Builds the GDK events and key lists that widget tests feed to GTK, and spins the default main
 * loop for them. new_event gives each key, button and motion event its shared fields (a referenced
 * window, send_event set, a device of the default seat), and the builders then fill in the fields
 * of their own event type. script_keys splits a key script into single bytes and "<...>" groups
 * and turns each piece into one key. settle, wait_until and run_timers_due_within each run the
 * default main context until their own condition holds.
 */
#include "ctrl/gdk_events_for_test.h"

#include <cstdio>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace velkaro::test {
namespace {

GdkSeat* seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

// A new event of type on window, sent now from device.
EventPtr new_event(GdkEventType type, GdkWindow* window, GdkDevice* device)
{
  EventPtr event(gdk_event_new(type));
  // The reference taken here belongs to the event, and gdk_event_free drops it together with the
  // event, so the caller keeps its own reference.
  event->any.window = GDK_WINDOW(g_object_ref(window));
  event->any.send_event = TRUE;
  gdk_event_set_device(event.get(), device);
  return event;
}

} // namespace

std::vector<CtrlKeyActionMapKey> script_keys(std::string_view script)
{
  std::vector<CtrlKeyActionMapKey> keys;
  std::size_t pos = 0;
  while (pos < script.size()) {
    std::size_t end = pos + 1;
    if (script[pos] == '<') {
      // A group runs through its first '>' and includes it: in "<C-w>x" the piece at 0 ends at 5,
      // giving "<C-w>", and "x" follows as a piece of its own.
      const std::size_t close = script.find('>', pos + 1);
      if (close == std::string_view::npos) {
        ADD_FAILURE() << "the group \"" << script.substr(pos) << "\" of the key script \"" << script
                      << "\" is never closed";
        // An unclosed group ends the reading, so nothing after it becomes a key.
        break;
      }
      end = close + 1;
    }
    const std::string_view piece = script.substr(pos, end - pos);
    const CtrlKeyActionMapKey key = CtrlKeyActionMapKey::from_name(piece);
    // Either keyval counts as naming no key, so the piece is reported and left out.
    if (key.get_keyval() == 0 || key.get_keyval() == GDK_KEY_VoidSymbol) {
      // A byte of a character beyond ASCII, or a control byte, by its code.
      std::string shown(piece);
      // Only a lone byte outside printable ASCII is rewritten as \xNN so the message stays
      // readable; a tab shows as "\x09".
      if (const auto byte = static_cast<unsigned char>(piece[0]); piece.size() == 1 && (byte < 0x20 || byte > 0x7E)) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", byte);
        shown = code;
      }
      ADD_FAILURE() << "cannot type '" << shown << "' (at " << pos << ") of the key script \"" << script
                    << "\": write the key by its name, as <period>, <slash>, <asterisk>, <space>";
    } else {
      keys.push_back(key);
    }
    // A refused piece still advances pos, so one bad piece adds one failure and the rest of the
    // script is still read.
    pos = end;
  }
  return keys;
}

void settle()
{
  // gtk_main_iteration_do(FALSE) never blocks, and events queued by earlier dispatches are also
  // drained before the loop stops.
  while (gtk_events_pending())
    gtk_main_iteration_do(FALSE);
}

bool wait_until(const std::function<bool()>& done, std::string_view what, std::chrono::milliseconds bound)
{
  bool timed_out = false;
  // The timer only sets the flag, but it also makes the blocking iteration below wake up when
  // nothing else happens.
  const guint timer = g_timeout_add(
    static_cast<guint>(bound.count()),
    [](gpointer out) {
      *static_cast<bool*>(out) = true;
      return G_SOURCE_REMOVE;
    },
    &timed_out);
  while (!done() && !timed_out)
    g_main_context_iteration(nullptr, TRUE);
  if (!timed_out)
    g_source_remove(timer);
  // done() is asked again so that a state which came true in the same iteration the bound passed
  // still counts as success.
  if (done())
    return true;
  ADD_FAILURE() << "waited " << bound.count() << " ms in vain for " << what;
  return false;
}

void run_timers_due_within(unsigned ms)
{
  bool fired = false;
  g_timeout_add_full(
    G_PRIORITY_LOW + 100, ms,
    [](gpointer out) {
      *static_cast<bool*>(out) = true;
      return G_SOURCE_REMOVE;
    },
    &fired, nullptr);
  // The flag lives in this frame, and the loop returns only after the callback has run and removed
  // its source, so the pointer is never used after return.
  while (!fired)
    g_main_context_iteration(nullptr, TRUE);
}

EventPtr key_event(GdkEventType type, GdkWindow* window, guint keyval, guint state)
{
  EventPtr event = new_event(type, window, gdk_seat_get_keyboard(seat()));
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  event->key.state = state;
  return event;
}

EventPtr button_event(GdkEventType type, GdkWindow* window, guint button, double x, double y, guint state)
{
  EventPtr event = new_event(type, window, gdk_seat_get_pointer(seat()));
  event->button.time = GDK_CURRENT_TIME;
  event->button.button = button;
  event->button.x = x;
  event->button.y = y;
  event->button.state = state;
  return event;
}

EventPtr motion_event(GdkWindow* window, guint state, double x, double y)
{
  EventPtr event = new_event(GDK_MOTION_NOTIFY, window, gdk_seat_get_pointer(seat()));
  event->motion.time = GDK_CURRENT_TIME;
  event->motion.state = state;
  event->motion.x = x;
  event->motion.y = y;
  return event;
}

} // namespace velkaro::test
