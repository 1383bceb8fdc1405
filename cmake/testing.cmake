include(GoogleTest)

# talvero_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, discovered by ctest, run headless.
function(talvero_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE project_settings GTest::gtest GTest::gmock
        GTest::gtest_main ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai"
                   TIMEOUT 300)
endfunction()

# talvero_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(talvero_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE project_settings benchmark::benchmark ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
