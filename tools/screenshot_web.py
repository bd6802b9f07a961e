"""screenshot_web.py SITE [DIR]: pictures of the page in headless Chromium
after 3, Tab, 4, Tab, 90, Tab, Space: at a desktop's width (800 CSS
pixels) and at a phone's (360, at twice the pixels), into DIR (default
build/screenshots). docs/quorvand-web.png and docs/quorvand-web-phone.png
are these two. Run with /usr/bin/python3, PYTHONPATH=tools."""
import base64
import os
import sys

from harness import Session
from harness.chromium import Page, serve

SIZES = [("quorvand-web.png", 800, 420, 1, False), ("quorvand-web-phone.png", 360, 460, 2, True)]


def main():
    site = os.path.abspath(sys.argv[1])
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(top, "build", "screenshots"))
    os.makedirs(folder, exist_ok=True)
    with Session("quorvand-pictures") as session:
        _, address = serve(session, site)
        page = Page(session)
        for name, width, height, scale, mobile in SIZES:
            page.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                      mobile=mobile)
            page.send("Page.navigate", url=address)
            page.ready("the page to be ready")
            for text in ("3", "4", "90"):
                page.type(text)
                page.key("Tab")
            page.key(" ")
            page.wait("document.getElementById('lblLengthOfSide').textContent.startsWith('4.999999')", "the result")
            picture = base64.b64decode(page.send("Page.captureScreenshot", format="png")["data"])
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(picture)
            print("wrote %s (%d bytes)" % (path, len(picture)))
        page.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
