include(${CMAKE_CURRENT_LIST_DIR}/dependencies.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QuillmoorTargets.cmake)

# The window templates, translations and shaders, which a game ships and names in AppInfo::ContentPath.
get_filename_component(Quillmoor_CONTENT_DIR ${CMAKE_CURRENT_LIST_DIR}/../../../share/quillmoor/content ABSOLUTE)
