# Cuts the font FONT down to the letters the game can show and writes it to OUT: every character of the language
# files TEXTS, printable ASCII, Latin-1 (names players type) and the Turkish letters outside Latin-1.
set(letters "")
foreach(text ${TEXTS})
  file(READ ${text} content)
  string(APPEND letters "${content}")
endforeach()
file(WRITE ${CHARS} "${letters}")
execute_process(COMMAND ${SUBSET} ${FONT} --text-file=${CHARS}
                        --unicodes=U+0020-007E,U+00A0-00FF,U+011E-011F,U+0130-0131,U+015E-015F,U+2026,U+2019
                        --layout-features=* --output-file=${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pyftsubset failed on ${FONT}")
endif()
