add_executable(district_bench district_bench.cpp)
target_include_directories(district_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/district ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(district_bench PRIVATE district store PkgConfig::LIBPQ)
