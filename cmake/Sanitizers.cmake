# One switch for the whole tree, so every library and test is built alike.
if(KEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Data races: the threaded tests run in a build of their own (scripts/test.sh).
if(KEL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzzing with clang's libFuzzer: every library is built with its coverage hooks and the address
# and undefined-behaviour checks; the fuzz targets link libFuzzer's main (tests/fuzz).
if(KEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
