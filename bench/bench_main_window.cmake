# The main window's benchmarks start the built program and read its program folder.
target_compile_definitions(${name} PRIVATE VANTOR_PROGRAM_DIR="${VANTOR_PROGRAM_DIR}")
add_dependencies(${name} vantor program_data)
# The tray benchmark plays the desktop's panel on the session bus.
target_link_libraries(${name} PRIVATE PkgConfig::GIO)
