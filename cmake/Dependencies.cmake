find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# SDL2_image is opened at run time, on the first TGA file; the build only
# makes sure it is there.
pkg_check_modules(SDL2_IMAGE REQUIRED SDL2_image)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)
