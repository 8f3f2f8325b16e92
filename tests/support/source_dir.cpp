/*
 * Gives the source tree path that the build defines as VELKARO_SOURCE_TREE.
 */
#include "support/test_env.h"

namespace velkaro::test {

const char* source_dir() { return VELKARO_SOURCE_TREE; }

} // namespace velkaro::test
