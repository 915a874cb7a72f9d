# One warning policy for every target of the project.
function(orvalo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORVALO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
