# cmake -DTS_FILE=scratch.ts -DSOURCE_TS=file.ts -P CheckTranslation.cmake
# Fails, naming the texts, when TS_FILE holds an unfinished or empty translation.
file(READ ${TS_FILE} ts)
# A ";" in a text would split CMake's lists.
string(REPLACE ";" "<semicolon>" ts "${ts}")
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*(<comment>[^<]*</comment>[ \t\r\n]*)?<translation type=\"unfinished\"" missing "${ts}")
string(REGEX MATCHALL "<translation></translation>" empty "${ts}")
if(missing OR empty)
  set(texts "")
  foreach(m ${missing})
    string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" text "${m}")
    string(REPLACE "<semicolon>" ";" text "${text}")
    string(APPEND texts "\n  ${text}")
  endforeach()
  message(FATAL_ERROR "${SOURCE_TS} lacks translations for:${texts}\n"
          "Run lupdate on src/ into that file and translate the new entries.")
endif()
