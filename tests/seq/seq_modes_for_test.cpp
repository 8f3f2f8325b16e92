#include "seq/seq_modes_for_test.h"

namespace velkaro::test {

std::shared_ptr<SeqMessage> add_message(SeqWorkspace& ws, int32_t x, int32_t y, const CellRange& range, int32_t point)
{
  int32_t right = 1;
  auto msg = ws.insert_message({x, y}, right, &range, point);
  ws.clear_in_process();
  return msg;
}

std::shared_ptr<SeqExecSpec> add_exec_spec(SeqWorkspace& ws, int32_t x, int32_t y, int32_t step, const CellRange* range)
{
  auto es = ws.insert_execspec({x, y}, step, range, true);
  ws.clear_in_process();
  return es;
}

void add_fragment(SeqWorkspace& ws, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
  const CellRange r{{x0, y0}, {x1, y1}};
  EXPECT_TRUE(ws.insert_frag(r));
  ws.clear_in_process();
}

void add_two_life_lines(SeqWorkspace& ws)
{
  life_line(ws, 1, 1, 6);
  life_line(ws, 5, 1, 6);
  const CellRange run = range(1, 3, 1, 4);
  EXPECT_TRUE(add_exec_spec(ws, 1, 3, 1, &run));
  EXPECT_TRUE(add_message(ws, 1, 3, range(1, 3, 5, 3)));
  EXPECT_TRUE(add_message(ws, 5, 5, range(5, 5, 1, 6)));
  put(ws, SeqTextElement::create(), 8, 2);
  ws.clear_in_process();
}

} // namespace velkaro::test
