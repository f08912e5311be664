# bench_update drives the update rules' pieces against the tests' local server (tests/support)
# and writes its archive with minizip's writer: it links the update folder and what it needs.
target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES vantor_update vantor_device vantor_platform
  vantor_base PkgConfig::MINIZIP z benchmark::benchmark)
