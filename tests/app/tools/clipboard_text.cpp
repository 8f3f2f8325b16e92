// Prints the text of the display's clipboard (the CLIPBOARD selection), as
// a program pasting it would get it, and ends: 0 when there was a text, 1
// when the clipboard held none or its owner did not answer.
// Usage: velkaro_clipboard_text
//
// The whole-program test copies a message dialog's text with the keys a
// user copies it with and reads it back through this program.

#include <cstdio>

#include <gtk/gtk.h>

int main(int argc, char** argv)
{
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s\n", argv[0]);
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!text)
    return 1;
  std::fputs(text, stdout);
  g_free(text);
  return 0;
}
