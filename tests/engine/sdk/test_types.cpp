// The types this test program may load: its module's (with their dependencies) and its own.
#include "support/test_types.hpp"

#include "engine/ui/register_types.hpp"

void testsupport::RegisterTestTypes() {
  engine::RegisterUiTypes();
}
