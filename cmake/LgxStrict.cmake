# Warnings as errors on our own targets only; Qt headers come in as SYSTEM includes.
function(lgx_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
  if(SANITIZER)
    target_compile_options(${target} PRIVATE -fsanitize=${SANITIZER} -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=${SANITIZER})
  endif()
endfunction()
