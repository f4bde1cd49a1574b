"""Where the build put the suite's archive, and whether it packed a publisher's folder."""
import os

import winebench

ARCHIVE = os.path.join(winebench.BUILD_DIR, "assets", "payload", "LumoraPayload.zip")


def publisher_folder():
    """The folder the build packs instead of our programs (LUMORA_PAYLOAD_DIR), or ""."""
    with open(os.path.join(winebench.BUILD_DIR, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith("LUMORA_PAYLOAD_DIR:"):
                return line.split("=", 1)[1].strip()
    return ""
