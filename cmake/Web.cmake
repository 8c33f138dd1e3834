# Dependencies of the WebAssembly build. SDL2 and its libraries do not exist there: the engine's web
# backends use emscripten's html5, WebGL2 and OpenAL libraries instead. Header-only Debian packages
# are reached through a folder of links (the host's /usr/include must not be on the include path),
# and Bullet is compiled from Debian's source package, unpacked into the build folder by scripts/web.sh.
set(PEEKABOO_TESTS OFF CACHE BOOL "" FORCE)
set(PEEKABOO_BENCH OFF CACHE BOOL "" FORCE)
set(PEEKABOO_BULLET_SOURCE "" CACHE PATH "Debian's Bullet 3.24 source folder (apt-get source bullet)")
if(NOT EXISTS "${PEEKABOO_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "PEEKABOO_BULLET_SOURCE must name an unpacked Bullet source package (see scripts/web.sh)")
endif()

set(PEEKABOO_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${PEEKABOO_WEB_INCLUDE}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${PEEKABOO_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${PEEKABOO_WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${PEEKABOO_WEB_INCLUDE}")

# Bullet's own one-file-per-library sources; its warnings are not ours.
set(bt "${PEEKABOO_BULLET_SOURCE}/src")
add_library(peekaboo_bullet STATIC "${bt}/btLinearMathAll.cpp" "${bt}/btBulletCollisionAll.cpp"
                                   "${bt}/btBulletDynamicsAll.cpp")
target_include_directories(peekaboo_bullet SYSTEM PUBLIC "${bt}")
target_compile_options(peekaboo_bullet PRIVATE -w -O2)

# Exceptions carry the JSON parser's errors (a broken save must be reported, not abort the page).
add_compile_options(-fexceptions)
# emscripten's clang checks what the desktop's GCC does not: JavaScript's $0 in EM_ASM, and
# overloads of virtual names that the code means to have.
add_compile_options(-Wno-dollar-in-identifier-extension -Wno-overloaded-virtual)
add_link_options(-fexceptions)

# Resources are packaged into the build under this path of the browser's virtual file system.
set(PEEKABOO_RESOURCES_DIR "/resources")
set(PEEKABOO_SOURCE_RESOURCES "${CMAKE_SOURCE_DIR}/resources")
