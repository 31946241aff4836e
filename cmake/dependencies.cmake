find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The library
find_package(Boost 1.81 REQUIRED COMPONENTS json url)
find_package(CURL REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(meshoptimizer REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ZXing REQUIRED)
find_library(PAHO_MQTT paho-mqtt3a REQUIRED)

# The desktop host and the tests
find_package(GTest REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf)
