# bench_controls measures the toolkit's controls in a toolkit window (headless, or on the X
# server when DISPLAY is set and the case asks for it): libtessel alone, with the generated
# skins of the build tree. bench_controls.cpp holds the main; each control family adds its cases
# as bench/controls/<family>.cpp.
file(GLOB CONTROL_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/controls/*.cpp)
target_sources(${name} PRIVATE ${CONTROL_BENCH_SOURCES})
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES tessel benchmark::benchmark)
target_compile_definitions(${name} PRIVATE VANTOR_PROGRAM_DIR="${VANTOR_PROGRAM_DIR}")
add_dependencies(${name} program_data)
