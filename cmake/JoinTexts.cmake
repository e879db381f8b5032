# Appends every text table fragment of FRAGMENTS (a folder of .txt files, in
# name order) to the text table TABLE, so a later line wins as usual.
# Run by the resources target after the copy: cmake -DTABLE=... -DFRAGMENTS=... -P
file(GLOB fragments ${FRAGMENTS}/*.txt)
list(SORT fragments)
foreach(fragment IN LISTS fragments)
  file(READ ${fragment} text)
  file(APPEND ${TABLE} "${text}")
endforeach()
