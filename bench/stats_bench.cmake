add_executable(stats_bench stats_bench.cpp)
target_link_libraries(stats_bench PRIVATE admincore)
