# The C++ side of orvalo. A page is a C-contiguous numpy array: 2-D bool
# (True is ink), or 2-D uint8 grey / 3-D uint8 with 1, 3 or 4 channels (a
# pixel is ink when r + g + b <= 382, grey levels 0..127; alpha is ignored).
# Bad arrays raise ValueError, file failures OSError.
from typing import List, Optional, Tuple

import numpy as np
import numpy.typing as npt

def detect(page: npt.NDArray[np.bool_] | npt.NDArray[np.uint8], min_confidence: float,
           blocks: bool) -> Tuple[int, bool, float, int, bool, float,
                                  Optional[List[Tuple[str, int, int, int, int]]],
                                  Optional[int]]: ...
def engine_page(page: npt.NDArray[np.bool_] | npt.NDArray[np.uint8]) -> bytes: ...
def read(path: str, page: int) -> Tuple[npt.NDArray[np.bool_] | npt.NDArray[np.uint8], int, int, int]: ...
def write(path: str, pages: List[npt.NDArray[np.bool_] | npt.NDArray[np.uint8]], xdpi: int,
          ydpi: int) -> None: ...
def default_threshold() -> float: ...
