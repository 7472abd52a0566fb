# Warnings for our own targets; third-party headers come in as SYSTEM includes.
function(fc_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(FC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
