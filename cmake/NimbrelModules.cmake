# Helpers that turn one source folder into one library or one test program.
# Sources are found by glob (CONFIGURE_DEPENDS), so adding a file needs no edit here.

# nimbrel_engine_module(<folder> [DEPS <folder>...] [LIBS <target>...])
# Builds src/<folder>/*.cpp into the static library nimbrel_<folder>.
# Engine modules link Qt Core only (plus what LIBS names: libarchive, xlsxwriter).
function(nimbrel_engine_module folder)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    set(scope PUBLIC)
    add_library(nimbrel_${folder} STATIC ${sources})
  else()  # a folder with headers only (or nothing yet)
    set(scope INTERFACE)
    add_library(nimbrel_${folder} INTERFACE)
  endif()
  target_include_directories(nimbrel_${folder} ${scope} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(nimbrel_${folder} ${scope} Qt6::Core nlohmann_json::nlohmann_json ${M_LIBS})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(nimbrel_${folder} ${scope} nimbrel_${dep})
  endforeach()
  target_link_libraries(nimbrel_engine INTERFACE nimbrel_${folder})
endfunction()

# nimbrel_ui_module(<name> <dir> [DEPS <module>...])
# Builds <dir>/*.cpp, *.h and *.ui into nimbrel_<name>; <dir> is relative to src/.
function(nimbrel_ui_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/src/${dir}/*.ui)
  add_library(nimbrel_${name} STATIC ${sources})
  set_target_properties(nimbrel_${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/src/${dir})
  target_include_directories(nimbrel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(nimbrel_${name} PUBLIC Qt6::Widgets Qt6::OpenGLWidgets Qt6::Concurrent)
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(nimbrel_${name} PUBLIC nimbrel_${dep})
  endforeach()
  target_link_libraries(nimbrel_ui INTERFACE nimbrel_${name})
endfunction()

# nimbrel_test(<name> [GUI] [XVFB] LIBS <module>...)
# Builds tests/<name>/*.cpp into test_<name>, with the shared main.
#   (default) QCoreApplication, each GoogleTest case its own CTest test;
#   GUI       QApplication on the offscreen platform;
#   XVFB      QApplication on xcb under xvfb-run (OpenGL and VTK need a display).
function(nimbrel_test name)
  cmake_parse_arguments(T "GUI;XVFB" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${name}/*.h)
  add_executable(test_${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/test_support.cpp)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(test_${name} PRIVATE GTest::gtest GTest::gmock Qt6::Test)
  foreach(lib IN LISTS T_LIBS)
    target_link_libraries(test_${name} PRIVATE nimbrel_${lib})
  endforeach()
  target_compile_definitions(test_${name} PRIVATE
    NIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NIMBREL_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    NIMBREL_FAKES_DIR="${CMAKE_SOURCE_DIR}/tests/fakes"
    NIMBREL_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
  if(T_GUI OR T_XVFB)
    target_link_libraries(test_${name} PRIVATE Qt6::Widgets)
    target_compile_definitions(test_${name} PRIVATE NIMBREL_TEST_GUI=1)
  endif()
  if(T_XVFB)
    find_program(XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x1200x24"
             $<TARGET_FILE:test_${name}>)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_XCB_GL_INTEGRATION=xcb_glx" TIMEOUT 600)
  else()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endfunction()
