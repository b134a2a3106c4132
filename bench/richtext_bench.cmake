add_executable(richtext_bench ${CMAKE_CURRENT_LIST_DIR}/richtext_bench.cpp)
target_link_libraries(richtext_bench PRIVATE richtext)
