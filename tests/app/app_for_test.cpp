/*
 * Implements the test helpers: FakeDialogs::make() returns callbacks that record each dialog the
 * window runs and answer it from the front of its queue. The rest start the application, drain
 * pending main-loop events, type keys and set up the fixture.
 */
#include "app/app_for_test.h"

#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/filefilter.h>

#include "common/app_id.h"
#include "seq/context.h"
#include "view/widgets_for_test.h"

namespace velkaro::test {

std::vector<std::string> button_labels(Gtk::Dialog& dialog)
{
  std::vector<std::string> labels;
  // Only Button children are collected, in the action area's order; any other widget there is
  // skipped.
  for (Gtk::Widget* child : dialog.get_action_area()->get_children()) {
    if (auto* button = dynamic_cast<Gtk::Button*>(child))
      labels.push_back(button->get_label());
  }
  return labels;
}

MainWindowDialogs FakeDialogs::make()
{
  MainWindowDialogs d;
  d.run_question = [this](Gtk::MessageDialog& dialog) {
    questions.push_back(dialog.property_text().get_value());
    question_buttons.push_back(button_labels(dialog));
    // The question is recorded before answering, so a question answered by the cancel default on
    // an empty queue still counts.
    if (question_answers.empty())
      return static_cast<int>(Gtk::RESPONSE_CANCEL);
    const int answer = question_answers.front();
    question_answers.pop_front();
    return answer;
  };
  d.run_file_chooser = [this](Gtk::FileChooserDialog& dialog) -> std::optional<std::string> {
    // The filters field starts empty and is filled from list_filters() just below.
    SeenChooser seen{dialog.get_title(), dialog.get_action(), button_labels(dialog), {},
                     dialog.get_do_overwrite_confirmation()};
    for (const auto& filter : dialog.list_filters())
      seen.filters.push_back(filter->get_name());
    choosers.push_back(seen);
    if (chooser_answers.empty())
      return std::nullopt;
    auto answer = chooser_answers.front();
    chooser_answers.pop_front();
    return answer;
  };
  // The dialog is owned here and destroyed when the callback returns; only its text is kept.
  d.show_message = [this](std::unique_ptr<Gtk::MessageDialog> dialog) {
    messages.push_back(dialog->property_text().get_value());
  };
  return d;
}

Glib::RefPtr<Gtk::Application> test_application()
{
  auto app = Gtk::Application::create(APP_ID, Gio::APPLICATION_NON_UNIQUE);
  app->register_application();
  return app;
}

void pump()
{
  // FALSE makes each iteration non-blocking, so the loop ends as soon as nothing is pending.
  while (gtk_events_pending())
    gtk_main_iteration_do(FALSE);
}

void type_keys(Gtk::Window& window, const std::string& keys)
{
  // Each byte of keys is taken as one code point, so one character is one press.
  for (const char c : keys)
    press(window, gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

void MainWindowFixture::SetUp()
{
  // Without a display app stays null, and tests that depend on it return or skip.
  if (gtk_started())
    app = test_application();
}

std::unique_ptr<MainWindow> MainWindowFixture::make_window()
{
  return std::make_unique<MainWindow>(app, dialogs.make());
}

void MainWindowFixture::insert_life_line(MainWindow& w, CellPos pos)
{
  w.get_ctrl()->set_pos(pos);
  // On failure ASSERT_TRUE returns from this helper only; the calling test keeps running.
  ASSERT_TRUE(w.get_ctrl()->action("insert-element"));
}

} // namespace velkaro::test
