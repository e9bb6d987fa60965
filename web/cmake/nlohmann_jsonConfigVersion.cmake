# Debian 12's nlohmann-json3-dev, which the desktop build finds by its own configuration.
set(PACKAGE_VERSION 3.11.2)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
