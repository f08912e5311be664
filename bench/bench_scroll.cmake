# bench_scroll drives the scroll bar and the slider in a headless toolkit window: it links
# libtessel alone and reads the generated skins of the build tree.
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES tessel benchmark::benchmark)
target_compile_definitions(${name} PRIVATE VANTOR_PROGRAM_DIR="${VANTOR_PROGRAM_DIR}")
add_dependencies(${name} program_data)
