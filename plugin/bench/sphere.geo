// A unit ball of about 1.51 million tetrahedra on 255 thousand nodes, for whole_load_bench --gmsh, which writes it with: gmsh -3 sphere.geo -format msh41 [-bin] -o FILE -nt 8
SetFactory("OpenCASCADE");
Sphere(1) = {0, 0, 0, 1};
Mesh.MeshSizeMax = 0.0232;
Mesh.MeshSizeMin = 0.0232;
