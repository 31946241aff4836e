set(layers platform kit transport services accounts realname mail im ecs)
list(TRANSFORM layers PREPEND quillmoor_ OUTPUT_VARIABLE libraries)

install(TARGETS ${libraries} EXPORT QuillmoorTargets ARCHIVE DESTINATION lib INCLUDES DESTINATION include)
install(DIRECTORY quillmoor DESTINATION include FILES_MATCHING PATTERN *.h)
install(DIRECTORY content DESTINATION share/quillmoor)
install(EXPORT QuillmoorTargets NAMESPACE Quillmoor:: DESTINATION lib/cmake/Quillmoor)
install(FILES cmake/QuillmoorConfig.cmake cmake/dependencies.cmake DESTINATION lib/cmake/Quillmoor)
