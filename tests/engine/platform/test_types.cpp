// The types this test program may load: its module's (with their dependencies) and its own.
#include "support/test_types.hpp"

#include "engine/render/register_types.hpp"

void testsupport::RegisterTestTypes() {
  engine::RegisterRenderTypes();
}
