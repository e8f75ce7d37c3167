"""What the web tests share to change a folder under a page and see it come in."""
import os

# A print of the page's picture: the same picture, the same print.
CANVAS_PRINT = ("(function () { var d = document.getElementById('canvas').getContext('2d')"
                ".getImageData(0, 0, 640, 480).data; var h = 0;"
                "for (var i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) | 0;"
                "return h; })()")


def canvas_print(driver):
    return driver.execute_script("return " + CANVAS_PRINT)


def replace_whole(folder, name, data):
    """A whole new file under the name in one step, as another copy's save puts it."""
    temporary = os.path.join(folder, "." + name + ".new")
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, os.path.join(folder, name))
