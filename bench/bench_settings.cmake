# bench_settings builds the settings page against the program folder's language files and
# skins.
target_compile_definitions(${name} PRIVATE VANTOR_PROGRAM_DIR="${VANTOR_PROGRAM_DIR}")
add_dependencies(${name} program_data)
if(TARGET skins)
  add_dependencies(${name} skins)
endif()
