// Leak-checked builds: Mesa's software rasterizer keeps allocations past exit (JIT code, driver
// caches). They are the driver's, not ours, and would fail every leak-checked program that draws.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libgallium\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n";
}
