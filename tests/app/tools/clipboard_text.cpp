// The display's clipboard (the CLIPBOARD selection), as a user's programs
// use it.
// Usage: velkaro_clipboard_text
//          prints the clipboard's text, as a program pasting it would get
//          it, and ends: 0 when there was a text, 1 when the clipboard held
//          none or its owner did not answer;
//        velkaro_clipboard_text --hold TEXT
//          makes TEXT the clipboard's text and hands it to whoever pastes,
//          until another program takes the clipboard (a minute at most).
//
// The whole-program test copies a message dialog's text with the keys a
// user copies it with and reads it back through this program, and pastes
// paths into file dialogs held by it.

#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

namespace {

int print_text()
{
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!text)
    return 1;
  std::fputs(text, stdout);
  g_free(text);
  return 0;
}

int hold_text(const char* text)
{
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  const auto get = [](GtkClipboard*, GtkSelectionData* data, guint, gpointer held) {
    gtk_selection_data_set_text(data, static_cast<const char*>(held), -1);
  };
  // Another owner took the clipboard: nothing is left to hand out.
  const auto cleared = [](GtkClipboard*, gpointer) { gtk_main_quit(); };
  const bool owned = gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets,
                                                 static_cast<guint>(count), get, cleared,
                                                 const_cast<char*>(text));
  gtk_target_table_free(targets, count);
  if (!owned)
    return 1;
  g_timeout_add_seconds(
    60,
    [](gpointer) {
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    },
    nullptr);
  gtk_main();
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  const bool hold = argc == 3 && std::strcmp(argv[1], "--hold") == 0;
  if (argc != 1 && !hold) {
    std::fprintf(stderr, "usage: %s [--hold TEXT]\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  return hold ? hold_text(argv[2]) : print_text();
}
