# The browser build (emcmake cmake): the same core, game and GL renderer, with the page's
# backend in place of the GLFW window. Debian's headers are not on emcc's include path,
# so nlohmann, glm and stb are reached through a folder of links to them alone.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

set(WEB_INC ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INC})
foreach(dir nlohmann glm)
  if(NOT EXISTS ${WEB_INC}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_INC}/${dir} SYMBOLIC)
  endif()
endforeach()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-unknown-warning-option
                    -Wno-deprecated-experimental-coroutine)

file(GLOB WEB_SRC CONFIGURE_DEPENDS
  src/platform/*.cpp src/platform/headless/*.cpp
  src/platform/gl/gl_renderer.cpp src/platform/gl/gl_mesh.cpp src/platform/gl/gl_audio.cpp
  src/platform/web/*.cpp
  src/state/*.cpp src/navigation/*.cpp src/inventory/*.cpp src/puzzles/*.cpp
  src/shell/*.cpp src/hints/*.cpp src/ending/*.cpp src/services/*.cpp src/game/*.cpp)

add_executable(app ${WEB_SRC})
set_target_properties(app PROPERTIES SUFFIX ".js")
# The coroutine shim first: libc++ 14 has the types only under <experimental/coroutine>.
target_include_directories(app PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/compat ${CMAKE_SOURCE_DIR}/src
                           /usr/include/stb)
target_include_directories(app SYSTEM PRIVATE ${WEB_INC})
# The data is mounted at /assets, found as ./assets from the root the page starts in.
target_compile_definitions(app PRIVATE LOCKROOM_VERSION="${PROJECT_VERSION}")
target_link_options(app PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=512MB
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency,FS,IDBFS
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_lockroom_driver,_lockroom_memo_input,_lockroom_resized,_lockroom_screen,_lockroom_arrived,_lockroom_frames,_lockroom_frame_time)
