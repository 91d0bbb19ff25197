file(WRITE text.wav "This is not audio.")
file(WRITE earlier.wav "An earlier result.")

function(expect_refusal reason)
    execute_process(COMMAND "${HOST}" --module "${MODULE}" --default-output earlier.wav ${ARGN}
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
    file(READ earlier.wav output)

    if(NOT status EQUAL 1 OR NOT errors MATCHES "${reason}" OR NOT output STREQUAL "An earlier result.")
        message(FATAL_ERROR "'${ARGN}' ended with ${status} and said: ${errors}")
    endif()
endfunction()

expect_refusal("not a readable" text.wav)
expect_refusal("no such file" missing.wav)
expect_refusal("no program 11" --program 11)
expect_refusal("cannot write" --default-output .)
