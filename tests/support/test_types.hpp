#pragma once

namespace testsupport {

/// Defined once per test program (test_types.cpp beside its tests): calls the registration
/// functions of the module under test and of its dependencies, and registers the tests' own types.
void RegisterTestTypes();

}  // namespace testsupport
