stand-in PP-Mesh.py
