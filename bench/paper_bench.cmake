add_executable(paper_bench ${CMAKE_CURRENT_LIST_DIR}/paper_bench.cpp)
target_link_libraries(paper_bench PRIVATE workshopcore)
