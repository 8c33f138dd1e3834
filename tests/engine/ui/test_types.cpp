// The types this test program may load: its module's (with their dependencies) and its own.
#include "support/test_types.hpp"

#include "engine/ui/register_types.hpp"

void RegisterSceneFileTestTypes();  // in its test file
void RegisterControlsTestTypes();   // in its test file

void testsupport::RegisterTestTypes() {
  engine::RegisterUiTypes();
  RegisterSceneFileTestTypes();
  RegisterControlsTestTypes();
}
