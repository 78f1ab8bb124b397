# Writes OUTPUT, a C++ source whose function FUNCTION returns the text of INPUT,
# so that the program carries the very text the build makes its data file from.
file(READ ${INPUT} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.new
     "// Made by the build from ${INPUT}.\n"
     "#include <QByteArray>\n\n"
     "QByteArray ${FUNCTION}() {\n"
     "    static const unsigned char text[] = {\n    ${bytes}0x00};\n"
     "    return QByteArray::fromRawData(reinterpret_cast<const char*>(text), int(sizeof text) - 1);\n"
     "}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
