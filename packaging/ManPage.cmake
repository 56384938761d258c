# Writes a program's manual page from its --help (cmake -P): PROGRAM, NAME, SECTION, SUMMARY, VERSION,
# SEE_ALSO and OUTPUT (a .gz file) are given with -D.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
string(REGEX REPLACE "^\n" "" help "${help}")
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" name "${NAME}")
file(WRITE "${OUTPUT}.tmp"
     ".TH \"${title}\" \"${SECTION}\" \"\" \"Wallride ${VERSION}\" \"Wallride\"\n"
     ".SH NAME\n${name} \\- ${SUMMARY}\n"
     ".SH DESCRIPTION\nWhat\n.B ${name} \\-\\-help\nprints:\n.PP\n.nf\n${help}.fi\n"
     ".SH SEE ALSO\n${SEE_ALSO}\n")
execute_process(COMMAND gzip -9n -c "${OUTPUT}.tmp" OUTPUT_FILE "${OUTPUT}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${OUTPUT}.tmp")
