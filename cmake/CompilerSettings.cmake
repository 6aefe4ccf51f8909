# Warnings are errors; fused multiply-add is off because it would change pixels
# between builds and machines.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -ffp-contract=off)

if(MOSAIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in everything the fuzzer links, with the same
# sanitizers; only the fuzzer itself links libFuzzer's main.
if(MOSAIC_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
