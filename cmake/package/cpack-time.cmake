# Read by cpack before it makes a package: the files in it bear the time
# that the build was configured with (cmake/package/source-date.cmake), and
# a zip, which keeps local times, keeps it in UTC whatever the packer's zone.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_COORDENTRY_SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC0)
