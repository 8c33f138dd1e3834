// The types this test program may load: its module's (with their dependencies) and its own.
#include "support/test_types.hpp"

#include "engine/anim/register_types.hpp"

void RegisterAnimatorTestTypes();  // in its test file

void testsupport::RegisterTestTypes() {
  engine::RegisterAnimTypes();
  RegisterAnimatorTestTypes();
}
