# Warnings are errors; fused multiply-add is off because it would change pixels
# between builds and machines.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -ffp-contract=off)

if(MOSAIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
