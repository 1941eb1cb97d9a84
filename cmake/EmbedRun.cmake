file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
file(WRITE ${OUT} "extern const unsigned char ${SYM}[];\nconst unsigned char ${SYM}[] = {${body}0x00};\n")
