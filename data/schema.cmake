# The installation's SQL and settings are compiled into core, so the build's program folder and
# every test fixture come from the same text.
set(SCHEMA_FILES
    ${CMAKE_CURRENT_LIST_DIR}/mavren.sql
    ${CMAKE_CURRENT_LIST_DIR}/codes.sql
    ${CMAKE_CURRENT_LIST_DIR}/mvndb.sql
    ${CMAKE_CURRENT_LIST_DIR}/templete.sql
    ${CMAKE_CURRENT_LIST_DIR}/register.sql
    ${CMAKE_CURRENT_LIST_DIR}/rprint.sql
    ${CMAKE_CURRENT_LIST_DIR}/mavren.ini)
set(SCHEMA_SOURCE ${CMAKE_BINARY_DIR}/generated/schema_sql.cpp)
string(REPLACE ";" "|" schema_inputs "${SCHEMA_FILES}")
add_custom_command(
    OUTPUT ${SCHEMA_SOURCE}
    COMMAND ${CMAKE_COMMAND} "-DOUT=${SCHEMA_SOURCE}" "-DIN=${schema_inputs}"
            -P ${CMAKE_CURRENT_LIST_DIR}/embed_sql.cmake
    DEPENDS ${SCHEMA_FILES} ${CMAKE_CURRENT_LIST_DIR}/embed_sql.cmake
    VERBATIM)
