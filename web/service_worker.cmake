# Writes the service worker (OUT) from IN: its cache named for VERSION and
# a digest of every file of the site (FILES, under SITE), and the list of
# those files to cache.
set(digests "")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 site_digest "${digests}")
string(SUBSTRING "${site_digest}" 0 12 site_digest)
set(QUORVAND_CACHE "quorvand-${VERSION}-${site_digest}")
list(JOIN FILES "\", \"./" QUORVAND_SITE_FILES)
set(QUORVAND_SITE_FILES "\"./\", \"./${QUORVAND_SITE_FILES}\"")
configure_file(${IN} ${OUT} @ONLY)
