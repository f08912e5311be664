# bench_keyboard measures the keyboard control alone: it links libtessel only and reads the
# keyboard picture from the build tree's skins.
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES tessel benchmark::benchmark)
target_compile_definitions(${name} PRIVATE VANTOR_PROGRAM_DIR="${VANTOR_PROGRAM_DIR}")
