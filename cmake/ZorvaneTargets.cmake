# Helpers that keep the per-folder build files short.

# zorvane_library(<target> [DEPENDS <targets>...])
# A static library of every .cpp file in the calling folder.
function(zorvane_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        # A folder of headers only (yet): still a target others can link.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# zorvane_test(<target> [DEPENDS <targets>...])
# One GoogleTest executable of every .cpp file in the calling folder,
# registered with CTest case by case.
# RESOURCE_LOCK: a name for something the tests of this executable share
# with each other across processes (ctest then runs them one at a time).
# DRAWS: the tests draw with OpenGL (and so may start the window program).
# In the sanitizer build LeakSanitizer is off for them: Mesa's software
# renderer leaks 2 x 56 bytes per process on its first draw, from its
# swrast_dri.so, which it unloads before exit, so the leak's stack has no
# name a suppression could match (a 15-line SFML program that draws one
# rectangle into an sf::RenderTexture shows it, see CONTRIBUTING). Address
# and undefined-behaviour checks stay on.
function(zorvane_test target)
    cmake_parse_arguments(ARG "DRAWS" "RESOURCE_LOCK" "DEPENDS" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} zorvane_test_support GTest::gtest GTest::gtest_main)
    set(properties TIMEOUT 600)
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(ZORVANE_SANITIZE AND ARG_DRAWS)
        list(APPEND properties ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
    endif()
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ${properties})
endfunction()

# zorvane_copy_icons(<target>)
# The widget form reads icons.png from the working directory: copy the
# generated atlas next to the target's binary, which is where CTest and the
# benchmarks run it.
function(zorvane_copy_icons target)
    if(NOT TARGET ${target} OR NOT TARGET zorvane_icons)
        return()
    endif()
    add_dependencies(${target} zorvane_icons)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/icons.png
                $<TARGET_FILE_DIR:${target}>/icons.png
        VERBATIM)
endfunction()
