add_executable(admin_bench admin_bench.cpp)
target_link_libraries(admin_bench PRIVATE admincore)
