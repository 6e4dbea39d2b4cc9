# Compiler settings shared by every target of the project.
add_library(viterbi_options INTERFACE)
target_compile_options(viterbi_options INTERFACE -Wall -Wextra)
if(VITERBI_WERROR)
  target_compile_options(viterbi_options INTERFACE -Werror)
endif()
if(VITERBI_SANITIZE)
  # -O1, as the sanitizers' authors advise: every check stays, the instrumented code
  # compiles in about half the time of -O2. -g1 keeps the line tables that the reports'
  # stack traces need, without the variables' debug information.
  target_compile_options(viterbi_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g1)
  target_link_options(viterbi_options INTERFACE -fsanitize=address,undefined)
endif()
if(VITERBI_FUZZ)
  target_compile_options(viterbi_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(viterbi_options INTERFACE -fsanitize=address,undefined)
endif()
