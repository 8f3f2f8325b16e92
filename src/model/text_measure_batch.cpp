#include "model/text_measure_batch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <pango/pangocairo.h>
#include <pangomm/context.h>
#include <pangomm/layout.h>

#include "common/c_resource.h"
#include "common/parallel_for.h"
#include "model/text_measure.h"

namespace velkaro {
namespace {

// The batch open on this thread, if any.
thread_local ModelTextMeasureBatch* open_batch = nullptr;

// Every setting of a context that its layouts' measurements depend on,
// copied out of the shared context on the main thread so that a worker
// reads nothing of it.
struct ContextSettings {
  CPtr<PangoFontDescription, pango_font_description_free> font;
  PangoLanguage* language = nullptr; // interned by Pango, valid for ever
  PangoDirection base_dir = PANGO_DIRECTION_LTR;
  PangoGravity base_gravity = PANGO_GRAVITY_SOUTH;
  PangoGravityHint gravity_hint = PANGO_GRAVITY_HINT_NATURAL;
  bool round_glyph_positions = true;
  std::optional<PangoMatrix> matrix;
  CPtr<cairo_font_options_t, cairo_font_options_destroy> font_options; // none set: null
  double context_resolution = -1.0;
  double font_map_resolution = 96.0;
  cairo_font_type_t font_type = CAIRO_FONT_TYPE_FT;

  static ContextSettings of(PangoContext* context)
  {
    ContextSettings s;
    if (const PangoFontDescription* font = pango_context_get_font_description(context))
      s.font.reset(pango_font_description_copy(font));
    s.language = pango_context_get_language(context);
    s.base_dir = pango_context_get_base_dir(context);
    s.base_gravity = pango_context_get_base_gravity(context);
    s.gravity_hint = pango_context_get_gravity_hint(context);
    s.round_glyph_positions = pango_context_get_round_glyph_positions(context);
    if (const PangoMatrix* matrix = pango_context_get_matrix(context))
      s.matrix = *matrix;
    if (const cairo_font_options_t* options = pango_cairo_context_get_font_options(context))
      s.font_options.reset(cairo_font_options_copy(options));
    s.context_resolution = pango_cairo_context_get_resolution(context);
    auto* map = PANGO_CAIRO_FONT_MAP(pango_context_get_font_map(context));
    s.font_map_resolution = pango_cairo_font_map_get_resolution(map);
    s.font_type = pango_cairo_font_map_get_font_type(map);
    return s;
  }

  bool same_as(const ContextSettings& o) const
  {
    const auto same_matrix = [](const PangoMatrix& a, const PangoMatrix& b) {
      return a.xx == b.xx && a.xy == b.xy && a.yx == b.yx && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
    };
    return (font && o.font ? pango_font_description_equal(font.get(), o.font.get()) : !font && !o.font) &&
           language == o.language && base_dir == o.base_dir && base_gravity == o.base_gravity &&
           gravity_hint == o.gravity_hint && round_glyph_positions == o.round_glyph_positions &&
           (matrix && o.matrix ? same_matrix(*matrix, *o.matrix) : !matrix && !o.matrix) &&
           (font_options && o.font_options ? cairo_font_options_equal(font_options.get(), o.font_options.get())
                                           : !font_options && !o.font_options) &&
           context_resolution == o.context_resolution && font_map_resolution == o.font_map_resolution &&
           font_type == o.font_type;
  }
};

// A context and layout of the shared context's settings: a worker's, on its
// thread's own font map, or with own_map on a font map of its own, freed
// with it (with the fonts it loaded).
class WorkerLayout {
public:
  explicit WorkerLayout(const ContextSettings& s, bool own_map = false)
  {
    if (own_map)
      m_map.reset(pango_cairo_font_map_new_for_font_type(s.font_type));
    PangoFontMap* map = own_map ? m_map.get() : pango_cairo_font_map_get_default();
    if (!map)
      return;
    auto* cairo_map = PANGO_CAIRO_FONT_MAP(map);
    if (pango_cairo_font_map_get_font_type(cairo_map) != s.font_type)
      return;
    if (pango_cairo_font_map_get_resolution(cairo_map) != s.font_map_resolution)
      pango_cairo_font_map_set_resolution(cairo_map, s.font_map_resolution);
    m_context.reset(pango_font_map_create_context(map));
    PangoContext* c = m_context.get();
    pango_context_set_font_description(c, s.font.get());
    pango_context_set_language(c, s.language);
    pango_context_set_base_dir(c, s.base_dir);
    pango_context_set_base_gravity(c, s.base_gravity);
    pango_context_set_gravity_hint(c, s.gravity_hint);
    pango_context_set_round_glyph_positions(c, s.round_glyph_positions);
    pango_context_set_matrix(c, s.matrix ? &*s.matrix : nullptr);
    pango_cairo_context_set_font_options(c, s.font_options.get());
    pango_cairo_context_set_resolution(c, s.context_resolution);
    m_layout.reset(pango_layout_new(c));
  }

  // False when this thread cannot measure as the shared context does.
  bool get_is_ready() const { return m_layout != nullptr; }

  PangoRectangle measure(const std::string& text)
  {
    pango_layout_set_text(m_layout.get(), text.data(), static_cast<int>(text.size()));
    PangoRectangle ink{};
    pango_layout_get_pixel_extents(m_layout.get(), &ink, nullptr);
    return ink;
  }

private:
  static void unref(gpointer p) { g_object_unref(p); }
  // Freed last: the context and layout hold it.
  CPtr<PangoFontMap, unref> m_map;
  CPtr<PangoContext, unref> m_context;
  CPtr<PangoLayout, unref> m_layout;
};

struct Chunk {
  std::vector<std::string> texts;
  std::vector<PangoRectangle> inks;
};

// A layout of the shared context's settings, on a context of its own.
std::unique_ptr<WorkerLayout> loaded_layout(const ContextSettings& settings)
{
  auto layout = std::make_unique<WorkerLayout>(settings);
  // Loads the fonts a plain string of the settings needs.
  if (layout->get_is_ready())
    (void)layout->measure("A");
  return layout;
}

} // namespace

// What the batch and its workers share; the workers reach nothing else.
struct ModelTextMeasureBatch::Shared {
  std::mutex mutex;
  std::condition_variable ready;
  // finish() waits here for the workers to leave.
  std::condition_variable left;
  std::deque<std::unique_ptr<Chunk>> todo;
  std::vector<std::unique_ptr<Chunk>> done;
  // No more chunks come.
  bool closed = false;
  // finish() no longer waits for workers: none may join.
  bool finished = false;
  // The workers it is handed to, those that joined, those still at it.
  size_t workers = 0;
  size_t joined = 0;
  size_t active = 0;
  // The number the pool gave the settings the workers measure with:
  // written before it is handed to any worker, only read afterwards.
  uint64_t settings_number = 0;

  std::unique_ptr<Chunk> take()
  {
    std::unique_lock lock(mutex);
    ready.wait(lock, [this] { return !todo.empty() || closed; });
    if (todo.empty())
      return nullptr;
    auto chunk = std::move(todo.front());
    todo.pop_front();
    return chunk;
  }

  // True when the calling worker may work on it (then it must leave()).
  bool join()
  {
    const std::lock_guard lock(mutex);
    if (finished || joined >= workers)
      return false;
    ++joined;
    ++active;
    return true;
  }

  void leave()
  {
    {
      const std::lock_guard lock(mutex);
      --active;
    }
    left.notify_all();
  }

  // Lets no worker join any more and waits until none is at it; first,
  // with wait_for_all, until every worker it was handed to has joined and
  // left (the queue is then empty, but for a chunk a failed worker left).
  void end_work(bool wait_for_all)
  {
    std::unique_lock lock(mutex);
    if (wait_for_all)
      left.wait(lock, [this] { return joined == workers && active == 0; });
    finished = true;
    left.wait(lock, [this] { return active == 0; });
  }

  void work(WorkerLayout& layout)
  {
    std::unique_ptr<Chunk> chunk;
    try {
      while ((chunk = take())) {
        chunk->inks.reserve(chunk->texts.size());
        for (const std::string& text : chunk->texts)
          chunk->inks.push_back(layout.measure(text));
        std::lock_guard lock(mutex);
        done.push_back(std::move(chunk));
      }
    } catch (...) {
      // Whatever this worker held is left to the others.
      if (chunk) {
        chunk->inks.clear();
        std::lock_guard lock(mutex);
        todo.push_front(std::move(chunk));
      }
    }
  }
};

namespace {

// The measuring threads, started as batches want them and never ended:
// each keeps its thread's font map, with the fonts it loaded, for the life
// of the process. Never destroyed either: threads waiting on it at exit
// find it there.
class MeasurePool {
public:
  using Shared = ModelTextMeasureBatch::Shared;

  static MeasurePool& get()
  {
    static MeasurePool* pool = new MeasurePool();
    return *pool;
  }

  // Makes up to count threads measure with settings, each having loaded
  // its fonts for them, one after the other, before this returns; the
  // number of threads that can measure with them, and the number the
  // settings got.
  std::pair<size_t, uint64_t> ready(size_t count, ContextSettings settings)
  {
    std::unique_lock hold(m_lock);
    if (!m_settings || !m_settings->same_as(settings)) {
      m_settings = std::make_shared<const ContextSettings>(std::move(settings));
      ++m_settings_number;
      m_loaded = 0;
      m_usable = 0;
    }
    while (m_threads < count) {
      try {
        std::thread([this] { serve(); }).detach();
      } catch (const std::system_error&) {
        break; // no more threads: those there do the work
      }
      ++m_threads;
    }
    m_wake.notify_all();
    m_loaded_all.wait(hold, [this] { return m_loaded == m_threads; });
    return {m_usable, m_settings_number};
  }

  // Hands job to the threads; each joins it unless it is full or finished.
  void offer(const std::shared_ptr<Shared>& job)
  {
    {
      const std::lock_guard hold(m_lock);
      m_job = job;
      ++m_generation;
    }
    m_wake.notify_all();
  }

  size_t get_threads()
  {
    const std::lock_guard hold(m_lock);
    return m_threads;
  }

  // job's batch is finished: a thread that has not looked yet finds none.
  void withdraw(const std::shared_ptr<Shared>& job)
  {
    const std::lock_guard hold(m_lock);
    if (m_job == job)
      m_job = nullptr;
  }

private:
  void serve()
  {
    std::unique_ptr<WorkerLayout> layout;
    uint64_t layout_number = 0;
    uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<Shared> job;
      std::shared_ptr<const ContextSettings> settings;
      uint64_t number = 0;
      {
        std::unique_lock hold(m_lock);
        m_wake.wait(hold, [&] { return m_generation != seen || m_settings_number != layout_number; });
        seen = m_generation;
        job = m_job;
        settings = m_settings;
        number = m_settings_number;
      }
      if (number != layout_number) {
        {
          // One thread loads fonts at a time, while the main thread waits.
          const std::lock_guard loading(m_loading);
          try {
            layout = loaded_layout(*settings);
          } catch (...) {
            layout.reset();
          }
        }
        layout_number = number;
        {
          const std::lock_guard hold(m_lock);
          if (number == m_settings_number) {
            ++m_loaded;
            if (layout && layout->get_is_ready())
              ++m_usable;
          }
        }
        m_loaded_all.notify_all();
      }
      if (job && layout && layout->get_is_ready() && job->settings_number == layout_number && job->join()) {
        job->work(*layout);
        job->leave();
      }
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_loaded_all;
  std::mutex m_loading;
  size_t m_threads = 0;
  // Threads whose fonts are loaded for the latest settings, and those of
  // them that can measure with them.
  size_t m_loaded = 0;
  size_t m_usable = 0;
  std::shared_ptr<const ContextSettings> m_settings;
  uint64_t m_settings_number = 0;
  std::shared_ptr<Shared> m_job;
  uint64_t m_generation = 0;
};

} // namespace

size_t ModelTextMeasureBatch::default_workers()
{
  const size_t processors = usable_processors();
  return std::min(processors > 1 ? processors - 1 : 0, MAX_WORKERS);
}

size_t ModelTextMeasureBatch::get_threads_started() { return MeasurePool::get().get_threads(); }

ModelTextMeasureBatch::ModelTextMeasureBatch() : ModelTextMeasureBatch(default_workers(), CHUNK) {}

ModelTextMeasureBatch::ModelTextMeasureBatch(size_t workers, size_t chunk)
    : m_workers(workers), m_chunk(std::max<size_t>(chunk, 1))
{
  if (open_batch)
    return;
  open_batch = this;
  m_open = true;
  m_serial = ModelTextMeasure::get_serial();
  m_shared = std::make_shared<Shared>();
}

ModelTextMeasureBatch::~ModelTextMeasureBatch()
{
  finish();
}

bool ModelTextMeasureBatch::get_is_open()
{
  return open_batch != nullptr;
}

std::optional<Pango::Rectangle> ModelTextMeasureBatch::expect(std::string_view text)
{
  if (!open_batch)
    return std::nullopt;
  return open_batch->add(text);
}

std::optional<Pango::Rectangle> ModelTextMeasureBatch::add(std::string_view text)
{
  std::optional<Pango::Rectangle> measured;
  if (!ModelTextMeasure::claim(text, &measured))
    return measured;
  m_filling.emplace_back(text);
  if (m_filling.size() >= m_chunk)
    hand_over();
  return std::nullopt;
}

void ModelTextMeasureBatch::hand_over()
{
  if (m_filling.empty())
    return;
  auto chunk = std::make_unique<Chunk>();
  chunk->texts = std::move(m_filling);
  m_filling.clear();
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->todo.push_back(std::move(chunk));
  }
  if (m_workers > 0)
    start_workers();
  else
    m_shared->ready.notify_one();
}

void ModelTextMeasureBatch::start_workers()
{
  const Glib::RefPtr<Pango::Context> context = ModelTextMeasure::get_context();
  // The shared context's fonts are loaded first, here, before any worker
  // loads its own.
  const Glib::RefPtr<Pango::Layout> first = Pango::Layout::create(context);
  first->set_text("A");
  (void)first->get_pixel_ink_extents();
  const auto [threads, number] = MeasurePool::get().ready(m_workers, ContextSettings::of(context->gobj()));
  m_started = std::min(threads, m_workers);
  m_shared->settings_number = number;
  m_shared->workers = m_started;
  if (m_started > 0)
    MeasurePool::get().offer(m_shared);
  // No more are tried, even when none started.
  m_workers = 0;
}

void ModelTextMeasureBatch::measure_left()
{
  // Measured here, on the shared context (which takes the claims over).
  while (const auto chunk = m_shared->take())
    for (const std::string& text : chunk->texts)
      (void)ModelTextMeasure::get_pixel_ink_extents(text);
}

void ModelTextMeasureBatch::measure_alone()
{
  // No worker is at the batch, so no other thread makes or frees a font
  // while this font map loads and frees its own. Made at the first chunk: a
  // batch of strings measured already loads no font.
  std::unique_ptr<WorkerLayout> layout;
  while (const auto chunk = m_shared->take()) {
    if (!layout)
      layout = std::make_unique<WorkerLayout>(ContextSettings::of(ModelTextMeasure::get_context()->gobj()), true);
    for (const std::string& text : chunk->texts) {
      if (layout->get_is_ready()) {
        PangoRectangle ink = layout->measure(text);
        ModelTextMeasure::keep(text, Pango::Rectangle(&ink), m_serial);
      } else {
        (void)ModelTextMeasure::get_pixel_ink_extents(text);
      }
    }
  }
}

void ModelTextMeasureBatch::finish(bool help)
{
  if (!m_open || m_finished)
    return;
  m_finished = true;
  open_batch = nullptr;
  hand_over();
  Shared& shared = *m_shared;
  {
    std::lock_guard lock(shared.mutex);
    shared.closed = true;
  }
  shared.ready.notify_all();
  if (m_started == 0)
    measure_alone();
  else if (help)
    measure_left();
  shared.end_work(!help);
  MeasurePool::get().withdraw(m_shared);
  // What a worker that gave up left behind.
  measure_left();
  for (const auto& chunk : shared.done) {
    for (size_t i = 0; i < chunk->texts.size(); ++i)
      ModelTextMeasure::keep(chunk->texts[i], Pango::Rectangle(&chunk->inks[i]), m_serial);
    m_by_workers += chunk->texts.size();
  }
  shared.done.clear();
}

} // namespace velkaro
